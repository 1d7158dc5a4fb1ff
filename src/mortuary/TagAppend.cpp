// A text added to the tags of a range of bodies (the administrator's
// body-year correction).
#include "mortuary/Api.h"

#include "platform/db/Db.h"

// The length check and the update run in one db::inSave, and a single tag that would grow too long
// stops the whole range. An empty text or a reversed range returns at once without a query.
MortuaryApi::TagsAppended MortuaryApi::appendToTags(db::Connection& c, qlonglong from, qlonglong to, const QString& text) {
    TagsAppended out;
    if (text.isEmpty() || from > to) return out;
    const int room = c.textLengths(QStringLiteral("body")).value(QStringLiteral("bodytag"), 0);
    try {
        out.changed = db::inSave(c, [&] {
            // A length of 0 means that none was found for the column, and the check is skipped.
            // With room for 10, adding "-24" to a tag of 8 characters would give 11 and is
            // refused.
            if (room > 0) {
                const db::Result longer = c.query(
                    QStringLiteral("select count(*) as n, min(tranid) as first from body where tranid between ? and ? "
                                   "and char_length(concat(coalesce(bodytag, ''), ?)) > ?"),
                    {from, to, text, room});
                if (!longer.empty() && longer.first().toInt(u"n") > 0)
                    throw db::Error(0, QStringLiteral("%1 tags (the first of body %2) would be longer than %3 characters.")
                                           .arg(longer.first().toInt(u"n"))
                                           .arg(longer.first().toInt(u"first"))
                                           .arg(room));
            }
            return int(c.exec(QStringLiteral("update body set bodytag = concat(coalesce(bodytag, ''), ?) where tranid between ? and ?"),
                              {text, from, to}));
        });
    } catch (const db::Error& e) {
        // Code 0 is the one given to the refusal thrown above, and 1062 is MySQL's duplicate key;
        // other errors go on to the caller.
        if (e.code() == 0) out.refusal = QStringLiteral("No tag changed: ") + e.message();
        else if (e.code() == 1062) out.refusal = QStringLiteral("No tag changed: a new tag would be the tag of another body.");
        else throw;
    }
    return out;
}
