#pragma once

#include <QStyledItemDelegate>

#include <functional>

// How the ledger grids show and edit some of their columns.

/// An amount in the form "￥#,###0.00 ", in red (white on a selected row), right-aligned.
class MoneyColumnDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant &value, const QLocale &locale) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

/// A column the grid cannot type into: its editor shows the text and an ellipsis button
/// that runs pick (which chooses the new value some other way).
class PickButtonDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    PickButtonDelegate(std::function<void()> pick, QObject *parent);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    std::function<void()> m_pick;
};
