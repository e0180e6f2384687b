#pragma once

#include "widgets/recordpage.h"

// The home page "首页": one full-size picture.
class HomePage : public RecordPage
{
    Q_OBJECT

public:
    explicit HomePage(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The page "BB第一次": a baby selector and three buttons that do nothing yet; its
// navigation panel is hidden.
class FirstTimesPage : public RecordPage
{
    Q_OBJECT

public:
    explicit FirstTimesPage(QWidget *parent = nullptr);
};
