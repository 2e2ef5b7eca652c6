#pragma once
// The system's modal message boxes. Every window shows its messages through
// these functions, so that a test can answer them and never waits for a click.
#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

namespace msgbox {

enum class Icon { None, Question, Error, Information };

struct Message {
    QString text;
    QString caption;
    Icon icon = Icon::None;
    bool yesNo = false; // a question with Yes and No buttons
    // A report of many lines: shown whole in a window of its own, as large
    // as the lines need (up to the screen), closed with 确定, Enter or Esc.
    bool report = false;
};

inline const QString kDefaultCaption = QStringLiteral("信息：");

// A modal box with an OK button.
void show(const QString& text, Icon icon = Icon::None, const QString& caption = kDefaultCaption,
          QWidget* owner = nullptr);

// A modal box with Yes and No buttons; true for Yes.
bool askYesNo(const QString& text, const QString& caption, Icon icon = Icon::Question, QWidget* owner = nullptr);

// A Yes/No question a barcode scanner's Enter cannot answer: No is the
// default and Escape's choice, and Enter presses no button. prepare gets
// the box before it opens (to catch the keys typed into it).
bool askYesNoSafely(const QString& text, const QString& caption, QWidget* owner,
                    const std::function<void(QMessageBox&)>& prepare = {});

// A box with an OK button whose keys a caller may catch: prepare gets the
// box before it opens.
void showWith(const QString& text, Icon icon, const QString& caption, QWidget* owner,
              const std::function<void(QMessageBox&)>& prepare);

// A report of many lines (the go-live check's): every line readable,
// without opening anything more.
void showReport(const QString& text, Icon icon, const QString& caption, QWidget* owner = nullptr);

// Shows the boxes the functions above ask for. The process has one; the
// default shows real QMessageBoxes, and a test puts a subclass in its place
// that answers without a click.
class Presenter {
public:
    virtual ~Presenter() = default;
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    static Presenter& instance();

    // An OK box; prepare, when given, gets the box before it opens.
    virtual void show(const Message& message, QWidget* owner, const std::function<void(QMessageBox&)>& prepare);
    // A Yes/No box (message.yesNo is true); true for Yes. A safe question
    // has No as its default and Escape's choice, and Enter presses no button.
    virtual bool ask(const Message& message, bool safe, QWidget* owner,
                     const std::function<void(QMessageBox&)>& prepare);

protected:
    Presenter() = default;
    // Puts presenter in the place of the current one, which it returns; the
    // caller keeps ownership and puts the returned one back when done.
    static Presenter* setInstance(Presenter* presenter);

private:
    static Presenter*& current();
};

} // namespace msgbox
