#pragma once
// What stands between the statements the program sends and the engine.
// Every connection has a gate; the connection's own lets each statement
// through and leaves its text to the connection's translation. Tests put a
// gate of their own in its place (tests/support/TestGate.h) to record the
// statements, to fail one as the engine would, or to have the engine run
// another text: the connection's code is the same either way.
#include <QString>

#include <optional>

class StatementGate {
public:
    StatementGate() = default;
    virtual ~StatementGate() = default;
    StatementGate(const StatementGate&) = delete;
    StatementGate& operator=(const StatementGate&) = delete;

    // Called with the T-SQL text of every statement before it reaches the
    // engine (the pieces of a batch one by one): the text the engine runs
    // in its place, or nullopt for the connection's own translation.
    virtual std::optional<QString> engineText(const QString& tsql)
    {
        Q_UNUSED(tsql);
        return std::nullopt;
    }
    // Whether the statement may run; false fails it as the engine would,
    // with *error as the engine's text.
    virtual bool admits(const QString& tsql, QString* error)
    {
        Q_UNUSED(tsql);
        Q_UNUSED(error);
        return true;
    }
};
