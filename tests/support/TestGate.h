#pragma once
// A connection's statement gate for tests: it records the statements the
// program sends (the trace), can fail a statement as the engine would, and
// can have the engine run another text in place of one the test engine
// cannot run (a SQL Server procedure on SQLite).
//
//   testGate(connection).setTracing(true);
//   testGate(connection).setStatementSeam([](int n, const QString& sql) { return n < 3; });
//
// testGate() puts the gate in place at its first call on a connection; the
// connection owns it.
#include "erp/ErpConnection.h"
#include "erp/StatementGate.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class TestGate : public StatementGate {
public:
    // Called for every statement before it reaches the engine, transaction
    // steps included, with its number (from 1, counted since the seam was
    // set) and its T-SQL text. Returning false fails the statement as the
    // engine would; the seam may also close the connection, as a dropped
    // network link does. An empty function removes the seam.
    using StatementSeam = std::function<bool(int number, const QString& tsql)>;
    void setStatementSeam(StatementSeam seam)
    {
        m_seam = std::move(seam);
        m_count = 0;
    }
    // The error text of a statement the seam refuses, as the engine's own
    // text would be ("database or disk is full"); empty: a text naming the
    // seam and the statement.
    void setSeamError(const QString& text) { m_error = text; }

    // The text the engine runs in place of a statement, or nullopt to run
    // it as it stands. The trace and the statement seam still see the
    // program's own text. An empty function removes it.
    using EngineTextSeam = std::function<std::optional<QString>(const QString& tsql)>;
    void setEngineTextSeam(EngineTextSeam seam) { m_engineText = std::move(seam); }

    // Every text the program sent, as it sent it (before any rewriting), in
    // order. Off until switched on.
    void setTracing(bool on) { m_tracing = on; }
    const QStringList& trace() const { return m_trace; }
    void clearTrace() { m_trace.clear(); }

    std::optional<QString> engineText(const QString& tsql) override
    {
        if (m_tracing)
            m_trace << tsql;
        return m_engineText ? m_engineText(tsql) : std::nullopt;
    }
    bool admits(const QString& tsql, QString* error) override
    {
        if (!m_seam || m_seam(++m_count, tsql))
            return true;
        *error = m_error.isEmpty() ? QStringLiteral("statement failed at the test seam: ") + tsql : m_error;
        return false;
    }

private:
    StatementSeam m_seam;
    EngineTextSeam m_engineText;
    QString m_error;
    int m_count = 0;
    bool m_tracing = false;
    QStringList m_trace;
};

inline TestGate& testGate(ErpConnection& connection)
{
    if (auto* gate = dynamic_cast<TestGate*>(&connection.gate()))
        return *gate;
    auto gate = std::make_unique<TestGate>();
    TestGate& installed = *gate;
    connection.setGate(std::move(gate));
    return installed;
}
