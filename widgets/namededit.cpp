/*
 * Creates a line edit under parent and gives it both an object name and the name screen readers
 * announce.
 */
#include "widgets/namededit.h"

#include <QLineEdit>

QLineEdit *NamedEdit(const QString &objectName, const QString &accessibleName, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setAccessibleName(accessibleName);
    return edit;
}
