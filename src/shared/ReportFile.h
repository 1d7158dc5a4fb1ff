#pragma once
// A report file: a name of unpadded number parts in the reports folder (or a
// branch's folder there), lines in Windows-1252 ended by CR LF, written whole
// or not at all (files::SaveFile). A character the code page cannot hold is
// refused by name.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>

class Config;
namespace files { class SaveFile; }

namespace reports {

// The folder files are exchanged in with banks, agencies and payroll groups:
// `ExchangeFolder` in hvx.conf, else temp1 of the reports folder; and the
// root of the branches' exchange folders (`ExchangeRoot`, else the reports
// folder). Made when missing; throws files::FileError naming it.
QString exchangeFolder(const Config& c);
QString exchangeRoot(const Config& c);

// prefix + parts joined by sep + ext, each number without leading zeros:
// fileName("NewMem_", {7, 5}, "_", ".csv") is "NewMem_7_5.csv".
QString fileName(const QString& prefix, std::initializer_list<int> parts, const QString& sep, const QString& ext);
// A typed value used in a file name: what a file name cannot hold (folder
// separators, "..", control and reserved characters) becomes "_".
QString safePart(const QString& typed);
// The folder reports are written to: the reports folder, or its subfolder
// for a branch (made when missing). Throws files::FileError naming it.
QString folderFor(const QString& branch = {});

// The names of one run's files (a report run, the passes of a text-message
// export), while it lives on its thread: a report file made then whose name
// the run wrote already, or a file of the run still being written holds, is
// named name_2 (_3 ...) from its start, so the name a summary gives is final.
// A file of an earlier run of either name is replaced.
class RunNames {
public:
    // `written`: the paths the run wrote (and writes to as they are committed).
    explicit RunNames(QStringList* written);
    ~RunNames();
    RunNames(const RunNames&) = delete;
    RunNames& operator=(const RunNames&) = delete;
    static RunNames* current();
    // The path a file that wants `path` takes, held until written or released.
    QString take(const QString& path);
    void written(const QString& path);
    void release(const QString& path);

private:
    QStringList* written_;
    QStringList open_;
    RunNames* outer_;
};

class ReportFile {
public:
    // In the reports folder, so the owner's alone (files::SaveFile). Throws
    // files::FileError naming the file.
    ReportFile(const QString& name, const QString& branch = {});
    ~ReportFile();
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    // Throws files::FileError naming the file (and a character it refuses).
    void line(const QString& text);
    void line(QLatin1StringView text);   // as the text it reads as; plain ASCII goes in as it is
    void fields(const QStringList& values, const QString& sep = QStringLiteral(","));
    // Bytes as they are (a workbook); throws files::FileError naming the file.
    void write(QByteArrayView bytes);
    // Puts the file in its place under the name it was given when made.
    // `earlier`: the paths this run wrote, the new one added. Returns the
    // path; throws FileError.
    QString commit(QStringList* earlier = nullptr);
    QString path() const { return path_; }
    int lines() const { return lines_; }

private:
    files::SaveFile& open();   // throws once the file is written
    QString path_;
    RunNames* names_;
    std::unique_ptr<files::SaveFile> file_;
    int lines_ = 0;
};

}  // namespace reports
