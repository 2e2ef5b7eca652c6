/*
 * Sets up the shared label window with the person label kind, its captions and its opening place.
 */
#include "labels/PersonLabelWindow.h"

PersonLabelWindow::PersonLabelWindow(ErpSession& erp, QWidget* parent)
    : LabelWindow(LabelKind::person(),
                  {QStringLiteral("窗口_人员条码打印"), QStringLiteral("打印人员条码"), QRect(50, 50, 996, 413),
                   QStringLiteral("读取U8人员档案"), true},
                  erp, parent)
{
}
