#include "DocForm.h"

namespace ui {

TDocForm::TDocForm(QWidget* parent, const QString& objectName, const QString& caption)
    : QWidget(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
}

}  // namespace ui
