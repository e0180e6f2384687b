#include "base/systemerror.h"

#include <cerrno>

QString SystemErrorText(int code)
{
    switch (code) {
    case ENOSPC:
        return QStringLiteral("磁盘空间不足");
    case EDQUOT:
        return QStringLiteral("磁盘配额已用完");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有权限");
    case ENOENT:
        return QStringLiteral("文件或文件夹不存在");
    case EROFS:
        return QStringLiteral("磁盘是只读的");
    case EIO:
        return QStringLiteral("读写磁盘时出错，磁盘可能已损坏");
    case ENOTDIR:
        return QStringLiteral("路径中有一部分不是文件夹");
    case EISDIR:
        return QStringLiteral("这是一个文件夹");
    case ENAMETOOLONG:
        return QStringLiteral("名字太长");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("同时打开的文件太多");
    case ENOMEM:
        return QStringLiteral("内存不足");
    case EFBIG:
        return QStringLiteral("文件太大，这个磁盘放不下");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("文件正被其他程序使用");
    case ELOOP:
        return QStringLiteral("链接绕成了圈");
    case EEXIST:
        return QStringLiteral("已经存在");
    case ENODEV:
    case ENXIO:
        return QStringLiteral("设备不存在（磁盘可能已被拔出）");
    case ECANCELED:
        return QStringLiteral("已取消");
    default:
        return QStringLiteral("系统错误（代码 %1）").arg(code);
    }
}
