/*
 * Starts the program in one of three ways: it writes the workstation's files, prepares the
 * database, or opens the main window. The program folder is settled first, since each way works
 * from it. Preparing the folder and the database takes two runs in that order, because initDb
 * reads the host, user and port that prepareFolder writes into the configuration, and with both
 * options given only the folder is done.
 */
#include <QtCore/QCommandLineParser>
#include <QtCore/QDir>
#include <QtWidgets/QApplication>
#include <cstdio>

#include "app/Subsystems.h"
#include "core/Demo.h"
#include "shell/MainWindow.h"
#include "members/DemoMembers.h"
#include "platform/db/Db.h"
#include "platform/sysinfo/SysInfo.h"
#include "shared/Config.h"
#include "shared/Schema.h"
#include "stock/DemoStock.h"

namespace {

// The --folder option wins over the environment variable, and that over the executable's own
// folder. Relative paths are resolved against the current directory.
QString programFolder(const QCommandLineParser& p) {
    if (p.isSet(QStringLiteral("folder"))) return QDir(p.value(QStringLiteral("folder"))).absolutePath();
    const QString env = qEnvironmentVariable("HVX_FOLDER");
    if (!env.isEmpty()) return QDir(env).absolutePath();
    return QCoreApplication::applicationDirPath();
}

// Returns the exit code for main: 0 when the database is ready, 1 after a db::Error, whose message
// goes to stderr.
int initDb(const QString& folder, const QCommandLineParser& p) {
    const Config conf = Config::load(folder);
    db::Settings s;
    s.host = p.value(QStringLiteral("db-host"));
    if (s.host.isEmpty()) s.host = conf.value(QStringLiteral("KorvelLocalHost"));
    s.user = conf.value(QStringLiteral("DbUser"));
    s.password = conf.value(QStringLiteral("DbPassword"));
    s.port = p.isSet(QStringLiteral("db-port")) ? p.value(QStringLiteral("db-port")).toUInt() : unsigned(conf.integer(QStringLiteral("DbPort")));
    QString name = p.value(QStringLiteral("db-name"));
    // "demo" in whatever case means the default database: --db-name Demo prepares qlm.
    if (name.compare(QLatin1String("demo"), Qt::CaseInsensitive) == 0) name = QStringLiteral("qlm");
    try {
        {
            // This first connection names no database, as the one wanted may not exist yet; the
            // second one opens inside it.
            auto server = db::Connection::open(s);
            schema::createDatabase(*server, name);
        }
        s.database = name;
        auto c = db::Connection::open(s);
        app::initDatabase(*c);
        // The option is read only here, so without --init-db it does nothing.
        if (p.isSet(QStringLiteral("seed-demo"))) {
            demo::seedDemo(*c);
            members::seedDemoMembers(*c);
            stock::seedDemoStock(*c);
        }
        std::printf("Database %s is ready.\n", qPrintable(name));
        return 0;
    } catch (const db::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Brenvale"));
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({QStringLiteral("folder"), QStringLiteral("Program folder."), QStringLiteral("dir")});
    p.addOption({QStringLiteral("init-db"), QStringLiteral("Create or complete every table, then exit.")});
    p.addOption({QStringLiteral("seed-demo"), QStringLiteral("With --init-db: add the demo rows.")});
    p.addOption({QStringLiteral("prepare-folder"), QStringLiteral("Write the workstation files, then exit.")});
    p.addOption({QStringLiteral("db-name"), QStringLiteral("Database name."), QStringLiteral("name"), QStringLiteral("qlm")});
    p.addOption({QStringLiteral("db-host"), QStringLiteral("Database host."), QStringLiteral("host")});
    p.addOption({QStringLiteral("db-port"), QStringLiteral("Database port."), QStringLiteral("port")});
    // Ends the process itself on --help or an unknown option.
    p.process(app);
    const QString folder = programFolder(p);

    if (p.isSet(QStringLiteral("prepare-folder"))) {
        demo::FolderSettings s;
        if (p.isSet(QStringLiteral("db-host"))) s.host = p.value(QStringLiteral("db-host"));
        if (p.isSet(QStringLiteral("db-port"))) s.port = p.value(QStringLiteral("db-port")).toUInt();
        // Unlike host and port, the name has a default in the parser, so it replaces the setting
        // without a test.
        s.database = p.value(QStringLiteral("db-name"));
        // The workstation identifier the login falls back on: this machine's own.
        const QString adapter = sysinfo::adapterAddress();
        if (!adapter.isEmpty()) s.workstation = adapter;
        demo::prepareFolder(folder, s);
        return 0;
    }
    if (p.isSet(QStringLiteral("init-db"))) return initDb(folder, p);

    auto w = app::makeMainWindow(folder);
    w->show();
    return app.exec();
}
