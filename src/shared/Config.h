#pragma once
// hvx.conf in the program folder: plain key=value lines holding what the
// original built in (database account, named-user lists, shares, hosts).
// Read as the files of Windows systems are (Windows-1252, or UTF-8 after its
// mark); lines end at CR LF, LF or CR; "#" starts a comment line. A key given
// on several lines counts with its last value.
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

class Config {
public:
    Config() = default;
    static Config load(const QString& folder);   // missing file: all defaults
    QString value(const QString& key) const;     // the stored value or the default
    QStringList list(const QString& key) const;  // comma-separated, trimmed, empty entries dropped
    int integer(const QString& key) const;
    void set(const QString& key, const QString& v) { values_.insert(key.toLower(), v); }
    bool contains(const QString& key) const { return values_.contains(key.toLower()); }
    // Writes the given keys into the file: every line of a key gets the new
    // value, a key not in the file is added at its end, and every other line
    // keeps its bytes (unless a value needs more than Windows-1252, when the
    // file becomes UTF-8 after its mark, its text unchanged). A value is read
    // back without its surrounding blanks. Returns why nothing was written
    // (a key or value that cannot stand on one line, a file that cannot be
    // read or written), empty when written.
    static QString write(const QString& folder, const QHash<QString, QString>& values);
    // What load and write do with the file's bytes: its keys, and the file
    // with the given keys written into it (in `written`; the refusal as write's).
    static Config parse(QByteArrayView bytes);
    static QString rewrite(QByteArrayView bytes, const QHash<QString, QString>& values, QByteArray* written);
    static QString defaultValue(const QString& key);
    // The keys that have a built-in value.
    static QStringList defaultKeys();
private:
    QHash<QString, QString> values_;
};
