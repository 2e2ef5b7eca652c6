#pragma once
// A window's notice of what the program waits for (waiting::notices): a
// band over the bottom of the window, shown from half a second into a
// database call until its end, so the clerk sees the program at work and
// for how long ("正在生成材料出库单… 3 秒").
#include <QLabel>

class WaitNotice : public QLabel {
    Q_OBJECT
public:
    explicit WaitNotice(QWidget* window);

private:
    void showText(const QString& text);
    void place();
    bool eventFilter(QObject* watched, QEvent* event) override;
};
