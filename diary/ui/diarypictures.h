#pragma once

#include "diary/ui/themesubpage.h"

#include <QIcon>
#include <QList>
#include <QPixmap>

// The small pictures of the picture-diary page, drawn at run time.
namespace DiaryPictures {
QPixmap newTheme();      // Image37: "新建主题"
QPixmap initialValues(); // Image36
QPixmap search();        // Image33
/// The two icons of a flag column (ImageList1..3): [0] no content, [1] content.
QList<QIcon> flagIcons(ThemeSubPage::Kind kind);
/// The one picture every entry of the video list shows (ImageList6): 160 × 100.
QPixmap video();
/// The icon of a sub-page's switch panel (TuPian11, TuPian22, TuPian33).
QIcon switchIcon(ThemeSubPage::Kind kind);
} // namespace DiaryPictures
