// The folders of src/ reach each other in one direction only: a folder that
// includes another's headers is never included back, however long the way
// round. A circle ties subsystems together so that none builds, tests or
// changes alone.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <functional>
#include <map>
#include <set>

namespace {

using Graph = std::map<QString, std::set<QString>>;

Graph includeGraph(const QString& src) {
    Graph g;
    static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s+"([A-Za-z0-9_]+)/)"),
                                            QRegularExpression::MultilineOption);
    for (const QString& folder : QDir(src).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        g[folder];
        QDirIterator it(src + QLatin1Char('/') + folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QString text = QString::fromUtf8(f.readAll());
            for (auto m = include.globalMatch(text); m.hasNext();) {
                const QString to = m.next().captured(1);
                if (to != folder && QDir(src).exists(to)) g[folder].insert(to);
            }
        }
    }
    return g;
}

// The first circle found, as "a -> b -> a", or empty.
QString circle(const Graph& g) {
    std::map<QString, int> state;   // 0 unseen, 1 on the path, 2 done
    QStringList path;
    QString found;
    std::function<bool(const QString&)> visit = [&](const QString& v) {
        state[v] = 1;
        path << v;
        for (const QString& w : g.at(v)) {
            if (state[w] == 1) {
                found = path.mid(path.indexOf(w)).join(QStringLiteral(" -> ")) + QStringLiteral(" -> ") + w;
                return true;
            }
            if (state[w] == 0 && g.count(w) && visit(w)) return true;
        }
        path.removeLast();
        state[v] = 2;
        return false;
    };
    for (const auto& [v, _] : g)
        if (state[v] == 0 && visit(v)) break;
    return found;
}

TEST(HouseTest, NoFolderIsIncludedBackByOneItIncludes) {
    // The check itself finds a circle, whatever its length.
    const Graph loop{{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}, {"d", {"a"}}};
    EXPECT_EQ(circle(loop), QStringLiteral("a -> b -> c -> a"));
    EXPECT_TRUE(circle({{"a", {"b"}}, {"b", {}}, {"c", {"a", "b"}}}).isEmpty());

    const Graph src = includeGraph(QStringLiteral(HVX_SOURCE_DIR "/src"));
    ASSERT_TRUE(src.count(QStringLiteral("funerals")) && src.count(QStringLiteral("platform")));
    EXPECT_EQ(circle(src), QString());
}

// The login's copy of the rights and of the branch lock shows and hides
// controls and decides nothing else: their one reader is included by the
// display code alone, so a handler cannot ask them (Session gives no other
// way to read them; a press asks the users row through shell/Allow.h).
TEST(HouseTest, OnlyTheDisplayReadsTheLoginCopy) {
    const QString src = QStringLiteral(HVX_SOURCE_DIR "/src");
    static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s+"shell/ShowsReader\.h")"), QRegularExpression::MultilineOption);
    QStringList readers;
    QDirIterator it(src, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly) && include.match(QString::fromUtf8(f.readAll())).hasMatch()) readers << QDir(src).relativeFilePath(f.fileName());
    }
    readers.sort();
    EXPECT_EQ(readers, (QStringList{QStringLiteral("shell/Gates.cpp"), QStringLiteral("shell/Shows.cpp")}));
}

}  // namespace
