#pragma once

class QLineEdit;
class QString;
class QWidget;

/// A text box called objectName, which screen readers call accessibleName.
QLineEdit *NamedEdit(const QString &objectName, const QString &accessibleName, QWidget *parent);
