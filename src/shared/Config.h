#pragma once
// hvx.conf in the program folder: plain key=value lines holding what the
// original built in (database account, named-user lists, shares, hosts).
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
    // Writes the given keys (others kept) back to the file.
    static bool write(const QString& folder, const QHash<QString, QString>& values);
    static QString defaultValue(const QString& key);
    // The keys that have a built-in value.
    static QStringList defaultKeys();
private:
    QHash<QString, QString> values_;
};
