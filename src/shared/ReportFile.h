#pragma once
// A report file: a name of unpadded number parts in the reports folder (or a
// branch's folder there), lines in Windows-1252 ended by CR LF, written whole
// or not at all. A character the code page cannot hold is refused by name.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <memory>

class QSaveFile;
class Config;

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

class ReportFile {
public:
    // `personal`: the lines hold ID numbers, accounts or addresses; only the
    // owner may read the file.
    ReportFile(const QString& name, const QString& branch = {}, bool personal = false);
    ~ReportFile();
    ReportFile(const ReportFile&) = delete;
    ReportFile& operator=(const ReportFile&) = delete;

    // Throws files::FileError naming the file (and a character it refuses).
    void line(const QString& text);
    void fields(const QStringList& values, const QString& sep = QStringLiteral(","));
    // Puts the file in its place. `earlier`: the paths this run wrote before;
    // when one has this name it is kept as name_2 (_3 ...) first. A file of an
    // earlier run (of either name) is replaced. Returns the path; throws FileError.
    QString commit(QStringList* earlier = nullptr);
    QString path() const { return path_; }
    int lines() const { return lines_; }

private:
    QString path_;
    bool personal_;
    std::unique_ptr<QSaveFile> file_;
    int lines_ = 0;
};

}  // namespace reports
