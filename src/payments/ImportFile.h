#pragma once
// A payment file as the import reads it. The parties deliver Windows-1252
// text (UTF-8 when it begins with UTF-8's mark), its lines ended by CR LF, LF
// or CR. The file is read a block at a time: one pass on opening counts its
// lines, marks where every so many begin and hashes its bytes, and a line is
// read again from the nearest mark when it is wanted, so that what is held
// is a few blocks and the marks, never the file.
#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <memory>
#include <optional>
#include <vector>

#include "payments/ImportFormats.h"

class QIODevice;
namespace digest { class Sha256; }

namespace imports {

// Larger files are refused.
constexpr qint64 kMaxFile = 256ll * 1024 * 1024;

class PaymentFile {
public:
    // The file at `path`; nothing, and why for the operator, when it is
    // missing, too large or cannot be read.
    static std::optional<PaymentFile> open(const QString& path, QString* why);
    // A file's bytes held in memory.
    explicit PaymentFile(QByteArray bytes);

    // Lines, without the blank lines at the end.
    int lines() const { return lines_; }

    // Reads the lines in order from a line on. Throws files::FileError when
    // the file can no longer be read or changed since it was opened.
    class Cursor {
    public:
        // The next line as readLine takes it. A line too long for any kind to
        // read whole is cut to its first kMaxLine + 1 characters, blank as the
        // line is blank: what readLine makes of it is what it makes of the
        // line. Nothing after the last line.
        QString next();
        // The next line whole.
        QString nextWhole();
        // The next line into `h` as the file's payments are hashed without
        // a line that is one: its text without the blanks around it. A line
        // too long for any kind to read goes in as its bytes, a block at a
        // time, so that it is never held whole.
        void hashNext(digest::Sha256& h);

        Cursor(Cursor&&) noexcept;
        ~Cursor();

    private:
        friend class PaymentFile;
        Cursor(const PaymentFile& f, qint64 at, int line);
        struct Scan;
        // The next line's bytes to `piece`, in one or more pieces.
        template <class F> void take(F&& piece);
        const PaymentFile* f_;
        std::unique_ptr<Scan> in_;
        int line_;   // the next line's index
    };
    Cursor from(int line) const;

    // SHA-256 of the file as it is, in hex.
    QString bytesHash() const;
    // The file's payments: the keys of the lines the kind reads whole, in
    // order, so that line ends, headings and blank lines do not make another
    // file. A file without one such line is its lines that are not blank.
    // With `read`, a file of up to kLinesKept lines leaves there its lines as
    // readLine reads them, by index, for the import not to read them twice.
    QString contentHash(Kind kind, std::vector<std::optional<Line>>* read = nullptr) const;
    static constexpr int kLinesKept = 1000;

private:
    PaymentFile() = default;
    // Counts the lines and marks where they begin; hashes the bytes with `hash`.
    void scan(std::unique_ptr<QIODevice> in, bool hash);
    std::unique_ptr<QIODevice> device() const;
    QString decode(QByteArrayView line) const;

    QString path_;        // empty: the bytes are held
    QByteArray bytes_;
    qint64 size_ = 0;
    QDateTime modified_;
    bool utf8_ = false;
    int lines_ = 0;
    std::vector<qint64> marks_;   // where every kLinesPerMark-th line begins
    mutable QString bytesHash_;
};

}  // namespace imports
