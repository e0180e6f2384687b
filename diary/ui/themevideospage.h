#pragma once

#include "diary/ui/thememediapage.h"

#include <QIcon>

// The sub-page "视频" (tsTuPian2): the videos of the theme last clicked in ListView2, each
// with the one video picture. Videos play in the desktop's programs; large videos are
// copied in and out on a worker thread with their bytes counted in the busy window.
class ThemeVideosPage : public ThemeMediaPage
{
    Q_OBJECT

public:
    ThemeVideosPage(AppContext &context, Shell &shell, QWidget *parent = nullptr);

protected:
    void showCount() override;
    void entriesAdded(const QList<QListWidgetItem *> &items) override;

private:
    void buildMenu();

    void SpeedButton22Click();
    void MenuItem1Click();
    void N26Click();
    void MenuItem3Click();
    void MenuItem5Click();
    void MenuItem6Click();
    void MenuItem7Click();
    void MenuItem8Click();

    QIcon m_videoIcon; // ImageList6
};
