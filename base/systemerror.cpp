/*
 * Turns an errno value into user-facing text by a linear search of a fixed table; a code not in
 * the table gets a generic text that shows its number.
 */
#include "base/systemerror.h"

#include <cerrno>

namespace {

struct ErrorWords
{
    int code;
    const char *words;
};

// errno values a parent may meet, in the application's words.
constexpr ErrorWords kErrorWords[] = {
    {ENOSPC, "磁盘空间不足"},
    {EDQUOT, "磁盘配额已用完"},
    {EACCES, "没有权限"},
    {EPERM, "没有权限"},
    {ENOENT, "文件或文件夹不存在"},
    {EROFS, "磁盘是只读的"},
    {EIO, "读写磁盘时出错，磁盘可能已损坏"},
    {ENOTDIR, "路径中有一部分不是文件夹"},
    {EISDIR, "这是一个文件夹"},
    {ENAMETOOLONG, "名字太长"},
    {EMFILE, "同时打开的文件太多"},
    {ENFILE, "同时打开的文件太多"},
    {ENOMEM, "内存不足"},
    {EFBIG, "文件太大，这个磁盘放不下"},
    {EBUSY, "文件正被其他程序使用"},
    {ETXTBSY, "文件正被其他程序使用"},
    {ELOOP, "链接绕成了圈"},
    {EEXIST, "已经存在"},
    {ENODEV, "设备不存在（磁盘可能已被拔出）"},
    {ENXIO, "设备不存在（磁盘可能已被拔出）"},
    {ECANCELED, "已取消"},
};

} // namespace

// The first matching entry wins; codes that share words, such as EACCES and EPERM, each have an
// entry of their own.
QString SystemErrorText(int code)
{
    for (const ErrorWords &known : kErrorWords) {
        if (known.code == code)
            return QString::fromUtf8(known.words);
    }
    return QStringLiteral("系统错误（代码 %1）").arg(code);
}
