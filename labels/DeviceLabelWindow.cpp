/*
 * Configures a LabelWindow for the device kind: object name, caption, window geometry and
 * read-button text.
 */
#include "labels/DeviceLabelWindow.h"

DeviceLabelWindow::DeviceLabelWindow(ErpSession& erp, QWidget* parent)
    : LabelWindow(LabelKind::device(),
                  {QStringLiteral("窗口_设备码打印"), QStringLiteral("设备码打印"), QRect(50, 50, 1002, 598),
                   QStringLiteral("读取U8设备档案"), false},
                  erp, parent)
{
}
