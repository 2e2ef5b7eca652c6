#include "erp/OdbcDriver.h"

#include <QPluginLoader>
#include <QSqlDatabase>
#include <QSqlDriverCreatorBase>
#include <QSqlDriverPlugin>

namespace odbcdriver {

#ifdef QUILLMARK_ODBC_DRIVER_FILE

namespace {

class OwnDriver final : public QSqlDriverCreatorBase {
public:
    explicit OwnDriver(QSqlDriverPlugin* plugin) : m_plugin(plugin) { }
    QSqlDriver* createObject() const override { return m_plugin->create(QStringLiteral("QODBC")); }

private:
    QSqlDriverPlugin* m_plugin;
};

// Registered once; taken back when the process ends, so that the creator
// is freed also where no application object ends (Qt frees what is
// registered only then).
class Registration {
public:
    Registration()
    {
        // The loader keeps the library loaded for the rest of the process.
        QPluginLoader loader(QStringLiteral(QUILLMARK_ODBC_DRIVER_FILE));
        auto* plugin = qobject_cast<QSqlDriverPlugin*>(loader.instance());
        if (!plugin) {
            error = loader.errorString();
            return;
        }
        QSqlDatabase::registerSqlDriver(QStringLiteral("QODBC"), new OwnDriver(plugin));
        used = true;
    }
    ~Registration()
    {
        if (used)
            QSqlDatabase::registerSqlDriver(QStringLiteral("QODBC"), nullptr);
    }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

    bool used = false;
    QString error;
};

} // namespace

bool useOwn(QString* error)
{
    static const Registration registration;
    if (error)
        *error = registration.error;
    return registration.used;
}

#else

bool useOwn(QString* error)
{
    if (error)
        error->clear();
    return true;
}

#endif

} // namespace odbcdriver
