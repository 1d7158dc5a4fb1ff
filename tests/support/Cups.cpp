/*
 * Runs a private print scheduler in a temporary folder, gives it queues that turn jobs into PDF
 * files, and reads such files back as lines with positions. The one CupsPdf object is set up in
 * its constructor; a step that fails leaves its reason in why_ and ends the setup, so an empty
 * why_ marks the scheduler as usable. A test prints, takes the next new file from waitForPdf and
 * hands its path to queueOf or readPdf. The destructor stops the scheduler before it removes the
 * settings files and the folder.
 */
#include "support/Cups.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>
#include <QtPdf/QPdfDocument>
#include <QtPdf/QPdfSelection>

namespace testing_hvx {

namespace {

const char* const kPpd = "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd";
const char* const kBackend = "/usr/lib/cups/backend/cups-pdf";
// cups-pdf reads the settings of an instance named in its device URI from here.
const char* const kPdfConfFolder = "/etc/cups";

bool writeFile(const QString& path, const QString& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) >= 0;
}

// Runs a CUPS client program against our scheduler; its error text, empty when it succeeded.
QString run(const QString& program, const QStringList& args, const QString& socket) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Set for the child only: start calls this before it has pointed the whole program at the
    // private scheduler.
    env.insert(QStringLiteral("CUPS_SERVER"), socket);
    p.setProcessEnvironment(env);
    p.start(program, args);
    // A program that could not be started also ends up here, since waitForFinished returns false
    // for it too.
    if (!p.waitForFinished(30000)) return program + QStringLiteral(" did not finish");
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return {};
    // The program's name leads the text, so a failure that printed nothing still gives a non-empty
    // result.
    return program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
}

// Starts the scheduler as our child: it ends with this program, even when the program crashes.
pid_t spawn(const QString& program, const QStringList& args) {
    QList<QByteArray> argv8{QFile::encodeName(program)};
    for (const QString& a : args) argv8 << QFile::encodeName(a);
    std::vector<char*> argv;
    // The pointers refer to the bytes held by argv8, so that list must stay unchanged until execv.
    // All of this is built before the fork, because the child of a threaded program should do as
    // little as possible before execv.
    for (QByteArray& a : argv8) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // The request survives execv, so it is the scheduler that gets the signal. It is tied to
        // the thread that forked, not only to the process, so the first use of get() belongs on a
        // thread that lives as long as the program.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int null = open("/dev/null", O_RDWR);
        for (int fd = 0; fd < 3; ++fd) dup2(null, fd);
        execv(argv[0], argv.data());
        // Reached only when execv failed. _exit skips the exit handlers and static destructors
        // copied from the parent, which would otherwise clean up the parent's things. The parent
        // is not told; start notices when the scheduler never answers.
        _exit(127);
    }
    return pid;
}

// Settings left behind by a test program that did not end normally.
void removeStaleSettings() {
    const QDir dir{QLatin1String(kPdfConfFolder)};
    for (const QString& f : dir.entryList({QStringLiteral("cups-pdf-hvxtest*.conf")}, QDir::Files)) {
        // Drops the 16 characters of "cups-pdf-hvxtest": cups-pdf-hvxtest4711Receipt.conf leaves
        // 4711Receipt.conf, and cutting at the first non-digit leaves 4711.
        QString pid = f.mid(16);   // the process number, then the queue's name
        int digits = 0;
        while (digits < pid.size() && pid.at(digits).isDigit()) ++digits;
        pid.truncate(digits);
        // A process that still runs keeps its settings, so test programs running side by side do
        // not remove each other's files.
        if (!pid.isEmpty() && !QFileInfo::exists(QStringLiteral("/proc/") + pid)) QFile::remove(dir.filePath(f));
    }
}

}  // namespace

// The language builds the static once even when several threads call at the same time. A start
// that failed is not tried again, so its reason stays for the rest of the program.
CupsPdf& CupsPdf::get() {
    static CupsPdf instance;
    return instance;
}

CupsPdf::CupsPdf() { start(); }

// Checks that change nothing come first, then the files, the process and the queues; this
// program's own CUPS clients are switched over only when all of that stands. root_, pid_ and
// confs_ are filled as soon as there is something to clean up, so the destructor can also undo a
// start that stopped half way.
void CupsPdf::start() {
    const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    const QString lpadmin = QStandardPaths::findExecutable(QStringLiteral("lpadmin"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
    if (cupsd.isEmpty() || lpadmin.isEmpty() || !QFile::exists(QLatin1String(kPpd)) || !QFile::exists(QLatin1String(kBackend))) {
        why_ = QStringLiteral("CUPS with cups-pdf is not installed (packages cups, cups-client, printer-driver-cups-pdf).");
        return;
    }
    // cups-pdf only runs as root under a scheduler started by root.
    if (geteuid() != 0) {
        why_ = QStringLiteral("A private CUPS scheduler needs root here (cups-pdf runs as root); printing tests skipped.");
        return;
    }
    removeStaleSettings();
    // The process number in the name is what removeStaleSettings later uses to tell whether the
    // owner still runs.
    instance_ = QStringLiteral("hvxtest%1").arg(QCoreApplication::applicationPid());
    QByteArray tmpl = QDir::temp().filePath(QStringLiteral("hvx-cups.XXXXXX")).toLocal8Bit();
    // mkdtemp writes the real name over the X's in place, which is why the path is read back from
    // tmpl afterwards.
    if (!mkdtemp(tmpl.data())) {
        why_ = QStringLiteral("No temporary folder for the CUPS scheduler.");
        return;
    }
    root_ = QString::fromLocal8Bit(tmpl);
    out_ = root_ + QStringLiteral("/out");
    for (const char* sub : {"spool", "state", "cache", "tmp", "log", "ppd", "out"}) QDir(root_).mkpath(QLatin1String(sub));
    // The filters run as the scheduler's user "lp".
    QFile::setPermissions(root_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                     QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
    // Any user may create files here, while the sticky bit keeps ordinary users from removing each
    // other's.
    chmod(QFile::encodeName(root_ + QStringLiteral("/tmp")).constData(), 01777);

    const QString socket = root_ + QStringLiteral("/cups.sock");
    // The scheduler listens on a socket file in its own folder, so it needs no network port.
    // Authentication is off, so lpadmin can add queues without being asked for a password.
    const bool written =
        writeFile(root_ + QStringLiteral("/cups-files.conf"),
                  QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nStateDir %1/state\nCacheDir %1/cache\nTempDir %1/tmp\n"
                                 "ErrorLog %1/log/error_log\nAccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
                                 "ServerBin /usr/lib/cups\nDataDir /usr/share/cups\nFileDevice No\n")
                      .arg(root_)) &&
        writeFile(root_ + QStringLiteral("/cupsd.conf"),
                  QStringLiteral("Listen %1\nBrowsing Off\nWebInterface No\nLogLevel warn\nDefaultAuthType None\n"
                                 "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                 "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                      .arg(socket));
    if (!written) {
        why_ = QStringLiteral("The CUPS settings could not be written (%1 must be writable).").arg(QLatin1String(kPdfConfFolder));
        return;
    }
    // With -f the scheduler stays in the foreground. Otherwise it would move to a new process, and
    // pid_ would no longer name the one to stop.
    pid_ = spawn(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), root_ + QStringLiteral("/cupsd.conf"), QStringLiteral("-s"),
                         root_ + QStringLiteral("/cups-files.conf")});
    if (pid_ <= 0) {
        why_ = QStringLiteral("cupsd could not be started.");
        return;
    }
    QElapsedTimer t;
    t.start();
    // lpstat is run only once the socket file exists. The time limit is looked at between tries,
    // so a hanging lpstat can add its own 30 seconds to the 15.
    while (!QFileInfo::exists(socket) || !run(QStringLiteral("lpstat"), {QStringLiteral("-r")}, socket).isEmpty()) {
        if (t.elapsed() > 15000) {
            why_ = QStringLiteral("cupsd did not answer on %1.").arg(socket);
            return;
        }
        QThread::msleep(100);
    }
    // addQueue needs both members: it returns early while lpadmin_ is empty and passes socket_ on
    // to run.
    lpadmin_ = lpadmin;
    socket_ = socket;
    for (const char* queue : {"Receipt", "Report"}) {
        const QString err = addQueue(QLatin1String(queue));
        if (!err.isEmpty()) {
            why_ = err;
            return;
        }
    }
    // This program's CUPS clients (Qt's printer support) talk to our scheduler.
    qputenv("CUPS_SERVER", socket.toLocal8Bit());
    // CUPS keeps this setting per thread, so the call covers the current thread and the variable
    // above covers threads and child processes that read the environment.
    cupsSetServer(socket.toLocal8Bit().constData());
}

QString CupsPdf::addQueue(const QString& name) {
    if (lpadmin_.isEmpty()) return why_;
    // Each queue writes into its own folder, so a test sees where a job went.
    const QString instance = instance_ + name;
    // The file's name must follow the instance in the device URI: instance hvxtest4711Receipt
    // reads cups-pdf-hvxtest4711Receipt.conf.
    const QString conf = QStringLiteral("%1/cups-pdf-%2.conf").arg(QLatin1String(kPdfConfFolder), instance);
    const QString folder = out_ + QLatin1Char('/') + name;
    if (!QDir().mkpath(folder) || !writeFile(conf, QStringLiteral("Out %1\nAnonDirName %1\nLabel 1\n").arg(folder)))
        return QStringLiteral("The settings of queue %1 could not be written (%2 must be writable).").arg(name, QLatin1String(kPdfConfFolder));
    // Noted before lpadmin runs, so the file is removed at the end even when the queue could not
    // be added.
    confs_ << conf;
    const QString err = run(lpadmin_, {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                                       QStringLiteral("cups-pdf:/") + instance, QStringLiteral("-P"), QLatin1String(kPpd),
                                       // Poppler's cairo renderer keeps the text readable in the PDF.
                                       QStringLiteral("-o"), QStringLiteral("pdftops-renderer-default=pdftocairo"),
                                       // The file is named by the job's title: the title cups-pdf reads out of
                                       // the PostScript carries the tail of an earlier line with it.
                                       QStringLiteral("-o"), QStringLiteral("TitlePref=1")},
                            socket_);
    // lpadmin warns that drivers are deprecated; only a failure counts.
    return err.contains(QLatin1String("deprecated")) ? QString() : err;
}

CupsPdf::~CupsPdf() {
    if (pid_ > 0) {
        kill(pid_t(pid_), SIGTERM);
        int status = 0;
        // waitpid returns 0 only while the child still runs. The loop waits up to 50 times 100 ms,
        // about 5 seconds, so the scheduler can finish before its folder is removed.
        for (int i = 0; i < 50 && waitpid(pid_t(pid_), &status, WNOHANG) == 0; ++i) QThread::msleep(100);
    }
    for (const QString& conf : confs_) QFile::remove(conf);
    if (!root_.isEmpty()) QDir(root_).removeRecursively();
}

// Hands out each path once, oldest first, and remembers it in seen_. A file needs at least two
// polls, 200 ms apart, before it is returned; sizes of 0, 4096 and 4096 bytes return it on the
// third.
QString CupsPdf::waitForPdf(int timeoutMs) {
    if (!ready()) return {};
    QElapsedTimer t;
    t.start();
    QString candidate;
    qint64 lastSize = -1;
    while (t.elapsed() < timeoutMs) {
        QFileInfoList files;
        for (QDirIterator it(out_, {QStringLiteral("*.pdf")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            it.next();
            files << it.fileInfo();
        }
        std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() < b.lastModified(); });
        for (const QFileInfo& f : files) {
            if (seen_.contains(f.filePath())) continue;
            // Done when its size holds still and Qt PDF can open it.
            if (f.filePath() == candidate && f.size() == lastSize && f.size() > 0) {
                // A size can also hold still while the writer pauses. A PDF that does not load yet
                // stays the candidate and is tried again at the next poll.
                QPdfDocument doc;
                if (doc.load(f.filePath()) == QPdfDocument::Error::None) {
                    seen_ << f.filePath();
                    return f.filePath();
                }
            }
            if (f.filePath() != candidate) candidate = f.filePath();
            lastSize = f.size();
            // Only the oldest unseen file is looked at in a poll, so a later job cannot overtake
            // one that is still being written.
            break;
        }
        QThread::msleep(200);
    }
    return {};
}

// Works because addQueue names each output folder after its queue: out/Receipt/x.pdf gives
// Receipt.
QString CupsPdf::queueOf(const QString& pdf) { return QFileInfo(pdf).dir().dirName(); }

QStringList CupsPdf::jobTitles(const QString& queue) {
    cups_job_t* jobs = nullptr;
    // The 0 asks for the jobs of all users, and finished jobs are included. On failure the count
    // is not positive, so the loop is skipped and the list comes back empty.
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toLocal8Bit().constData(), 0, CUPS_WHICHJOBS_ALL);
    std::vector<std::pair<int, QString>> byId;
    for (int i = 0; i < n; ++i) byId.emplace_back(jobs[i].id, QString::fromUtf8(jobs[i].title));
    cupsFreeJobs(n, jobs);
    // Job numbers rise with each new job, so sorting by number puts the oldest first.
    std::sort(byId.begin(), byId.end());
    QStringList out;
    for (const auto& j : byId) out << j.second;
    return out;
}

QStringList PdfRead::texts(int page) const {
    QStringList out;
    for (const PdfLine& l : lines)
        if (page < 0 || l.page == page) out << l.text;
    return out;
}

// The pointer leads into `lines`, so it is good only while this object lives and its list is
// unchanged; do not call this on a temporary.
const PdfLine* PdfRead::find(const QString& text) const {
    for (const PdfLine& l : lines)
        if (l.text.contains(text)) return &l;
    return nullptr;
}

// When the file cannot be opened, `loaded` stays false and there are no pages or lines.
PdfRead readPdf(const QString& path) {
    PdfRead r;
    QPdfDocument doc;
    if (doc.load(path) != QPdfDocument::Error::None) return r;
    r.loaded = true;
    r.pages = doc.pageCount();
    for (int p = 0; p < r.pages; ++p) {
        const QString all = doc.getAllText(p).text();
        int start = 0;
        // Cuts at either line-end character. In "ab\r\ncd" the pieces start at 0, 3 and 4; the one
        // at 3 is empty and is dropped by the trimmed test.
        while (start < all.size()) {
            int end = start;
            while (end < all.size() && all.at(end) != QLatin1Char('\r') && all.at(end) != QLatin1Char('\n')) ++end;
            const QString line = all.mid(start, end - start);
            // start counts in the page's full text, as getSelectionAtIndex does. Trimming or
            // changing that text before the split would shift the boxes.
            if (!line.trimmed().isEmpty()) r.lines.push_back({p, line, doc.getSelectionAtIndex(p, start, end - start).boundingRectangle()});
            start = end + 1;
        }
    }
    return r;
}

}  // namespace testing_hvx
