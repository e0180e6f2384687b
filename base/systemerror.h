#pragma once

#include <QString>

/// What a system error number (errno) means, in words a user can act on: ENOSPC is
/// "磁盘空间不足", EACCES "没有权限" and so on; an unusual one shows its number.
QString SystemErrorText(int code);
