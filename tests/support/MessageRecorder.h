#pragma once
// Message boxes for tests. While a MessageRecorder exists, no box opens:
// each message is kept in messages (and handed to onMessage, when set), and
// a Yes/No question gets answer. RealMessageBoxes shows real boxes again
// while it exists, over whatever presenter was in place.
#include "ui/MessageBox.h"

#include <QList>

#include <functional>

class MessageRecorder : public msgbox::Presenter {
public:
    MessageRecorder() : m_previous(setInstance(this)) { }
    ~MessageRecorder() override { setInstance(m_previous); }

    void show(const msgbox::Message& message, QWidget*, const std::function<void(QMessageBox&)>&) override
    {
        record(message);
    }
    bool ask(const msgbox::Message& message, bool, QWidget*, const std::function<void(QMessageBox&)>&) override
    {
        record(message);
        return answer;
    }

    QList<msgbox::Message> messages;
    bool answer = true; // the answer to Yes/No questions
    std::function<void(const msgbox::Message&)> onMessage;

private:
    void record(const msgbox::Message& message)
    {
        messages.append(message);
        if (onMessage)
            onMessage(message);
    }

    Presenter* m_previous;
};

class RealMessageBoxes : public msgbox::Presenter {
public:
    RealMessageBoxes() : m_previous(setInstance(this)) { }
    ~RealMessageBoxes() override { setInstance(m_previous); }

private:
    Presenter* m_previous;
};
