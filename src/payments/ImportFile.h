#pragma once
// A payment file as the import reads it. The parties deliver Windows-1252
// text (UTF-8 when it begins with UTF-8's mark), its lines ended by CR LF, LF
// or CR. The bytes are held once and a line is decoded when it is read, so
// that a file of short lines costs little more than its size.
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <optional>
#include <vector>

#include "payments/ImportFormats.h"

namespace imports {

// Larger files are refused.
constexpr qint64 kMaxFile = 256ll * 1024 * 1024;

class PaymentFile {
public:
    // The file at `path`; nothing, and why for the operator, when it is
    // missing, too large or cannot be read.
    static std::optional<PaymentFile> open(const QString& path, QString* why);
    explicit PaymentFile(QByteArray bytes);

    // Lines, without the blank lines at the end.
    int lines() const { return lines_; }

    // Reads the lines in order from a line on.
    class Cursor {
    public:
        // The next line as readLine takes it. A line too long for any kind to
        // read whole is cut to its first kMaxLine + 1 characters, blank as the
        // line is blank: what readLine makes of it is what it makes of the
        // line. Nothing after the last line.
        QString next();
        // The next line whole.
        QString nextWhole();

    private:
        friend class PaymentFile;
        Cursor(const PaymentFile& f, qsizetype at, int line) : f_(&f), at_(at), line_(line) {}
        QByteArrayView take();
        const PaymentFile* f_;
        qsizetype at_;   // in the file's bytes
        int line_;       // the next line's index
        qsizetype lf_ = -1, cr_ = -1;   // the next LF and CR found (the file's end for none)
    };
    Cursor from(int line) const;

    // SHA-256 of the file as it is, in hex (worked out when first asked, but
    // by open while it finds the lines).
    QString bytesHash() const;
    // The file's payments: the keys of the lines the kind reads whole, in
    // order, so that line ends, headings and blank lines do not make another
    // file. A file without one such line is its lines that are not blank.
    // With `read`, a file of up to kLinesKept lines leaves there its lines as
    // readLine reads them, by index, for the import not to read them twice.
    QString contentHash(Kind kind, std::vector<std::optional<Line>>* read = nullptr) const;
    static constexpr int kLinesKept = 1000;

private:
    QString decode(QByteArrayView line) const;
    bool blank(QByteArrayView line) const;

    QByteArray bytes_;
    bool utf8_ = false;
    int lines_ = 0;
    std::vector<qsizetype> marks_;   // where every kLinesPerMark-th line begins
    mutable QString bytesHash_;
};

}  // namespace imports
