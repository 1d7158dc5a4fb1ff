// Database errors: what kind each is, and the sentence the operator reads for it.
#include "platform/db/Internal.h"

#include <QtCore/QRegularExpression>

namespace db {

// The base class gets the text as UTF-8 for what(), while message_ keeps the QString that the
// sentences below search and quote.
Error::Error(unsigned code, const QString& message)
    : std::runtime_error(message.toStdString()), code_(code), message_(message) {}

// Judged by the code alone, in two ranges: the CR_ names come from the client library, the bare
// numbers from the server. watched() throws CR_SERVER_LOST for a wait given up or cancelled too,
// so both count as lost here, and a caller that tells them apart must ask givenUp() and
// cancelled() first.
bool Error::isConnectionLost() const {
    switch (code_) {
    case CR_CONNECTION_ERROR: case CR_CONN_HOST_ERROR: case CR_SERVER_GONE_ERROR: case CR_SERVER_LOST:
    case CR_SERVER_LOST_EXTENDED: case CR_UNKNOWN_HOST:
    case CR_ERR_NET_READ: case CR_ERR_NET_WRITE:   // the socket failed under the client library
    case 1053:   // server shutdown in progress
    case 1927:   // connection was killed
    case 4031:   // disconnected by the server after inactivity
        return true;
    default:
        return false;
    }
}

// Any one of three signs is enough: the code 1047, a reason set with the error, or the provider's
// words in the text. noting() sets cutOff_ on a true answer, so a wider test here also changes
// when the connection waits.
bool Error::isNodeCutOff() const {
    // A write the node could not hand to the others arrives under the
    // statement's own code (1180 for a COMMIT or a fragment of one) with the
    // provider's word for it.
    return code_ == 1047 || why_ == Why::CutOff ||
           message_.contains(QLatin1String("not connected to primary component"), Qt::CaseInsensitive);
}

namespace {

// The column a server message names: 'zip', or `db`.`table`.`Bettot`.
QString columnIn(const QString& message) {
    // The group repeats over quoted parts joined by dots, so a qualified name is captured whole.
    // Case is ignored because a message may begin with the word, as in "Column 'zip' cannot be
    // null".
    static const QRegularExpression re(QStringLiteral(R"(column\s+((?:[`'][^`']*[`']\.?)+))"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(message);
    // An empty name makes explain() choose its wording without a field.
    if (!m.hasMatch()) return {};
    static const QRegularExpression part(QStringLiteral(R"([`']([^`']*)[`'])"));
    QString last;
    // Each part overwrites the one before, so `db`.`table`.`Bettot` ends as Bettot, the only part
    // that goes into the sentence.
    for (auto it = part.globalMatch(m.captured(1)); it.hasNext();) last = it.next().captured(1);
    return last;
}

}  // namespace

QString explain(const Error& e, const QString& action) {
    // Code 0 is the program's own refusal, already a sentence: the database did nothing.
    if (e.code() == 0 && !e.outcomeUnknown()) return action.isEmpty() ? e.message() : action + QStringLiteral(". ") + e.message();
    const QString col = columnIn(e.message());
    const QString field = col.isEmpty() ? QString() : QStringLiteral("\u201c") + col + QStringLiteral("\u201d");
    QString reason;
    // The order of these tests is part of the result, since one error can satisfy several. An
    // unknown outcome goes first: any later wording would hide that the write may be on file.
    if (e.outcomeUnknown()) {
        reason = QStringLiteral("the database did not confirm it and cannot be asked yet whether it was written; "
                                "look before entering it again");
    } else if (e.givenUp()) {
        // Must stand before the lost-connection test, which the CR_SERVER_LOST of a wait given up
        // would also pass.
        reason = QStringLiteral("the database server does not answer");
    } else if (e.cancelled()) {
        reason = QStringLiteral("the wait for the database was cancelled");
    } else if (e.isNodeCutOff()) {
        reason = QStringLiteral("this workstation's database node is cut off from the other database nodes");
    } else if (e.code() == CR_CONNECTION_ERROR || e.code() == CR_CONN_HOST_ERROR || e.code() == CR_UNKNOWN_HOST) {
        // These three codes also satisfy isConnectionLost(), so they are picked out before it: no
        // session was reached, rather than one lost.
        reason = QStringLiteral("the database server cannot be reached");
    } else if (e.isConnectionLost()) {
        reason = QStringLiteral("the connection to the database was lost");
    } else {
        switch (e.code()) {
        // With "Data too long for column 'zip' at row 1" the field is “zip”, and the reason reads:
        // the text for “zip” is too long.
        case 1406:
            reason = field.isEmpty() ? QStringLiteral("a text is too long for the database")
                                     : QStringLiteral("the text for %1 is too long").arg(field);
            break;
        // 1690 is about an expression's result and may name no column; the wording without a field
        // then applies.
        case 1264: case 1690:
            reason = field.isEmpty() ? QStringLiteral("a number is too large for the database")
                                     : QStringLiteral("the number for %1 is out of range").arg(field);
            break;
        case 1292: case 1366: case 1265: case 1367: case 1411:
            reason = field.isEmpty() ? QStringLiteral("a value is not valid for the database")
                                     : QStringLiteral("the value for %1 is not valid").arg(field);
            break;
        case 1048:
            reason = field.isEmpty() ? QStringLiteral("a required value is missing")
                                     : QStringLiteral("%1 must be filled in").arg(field);
            break;
        case 1205: case 1213:
            reason = QStringLiteral("other workstations kept the same records busy; nothing was written, try again");
            break;
        case 1062:
            reason = QStringLiteral("the entry exists already");
            break;
        case 1049: {
            static const QRegularExpression name(QStringLiteral("'([^']*)'"));
            // A message without a quoted name gives an empty capture, and the sentence shows empty
            // quotation marks.
            reason = QStringLiteral("there is no database %1 on the server")
                         .arg(QStringLiteral("\u201c") + name.match(e.message()).captured(1) + QStringLiteral("\u201d"));
            break;
        }
        case 1044: case 1045:
            reason = QStringLiteral("the server refused the database account (DbUser and DbPassword in hvx.conf)");
            break;
        default:
            reason = QStringLiteral("the database refused it");
        }
    }
    // What the program does about an outage, as its connection decided.
    if (e.isOutage() && !e.outageAt().isEmpty() && !e.outcomeUnknown()) {
        // A node to go on through takes precedence; without one, the sentence names the node being
        // waited for.
        const QString doing = !e.through().isEmpty()
                                  ? QStringLiteral("this workstation goes on through %1").arg(e.through())
                                  : QStringLiteral("the program waits until %1 is back").arg(e.outageAt());
        // A node cut off refused the work: nothing of it was done. A save's
        // sentence says already that it was not saved.
        if (!action.isEmpty()) reason += QStringLiteral("; ") + doing;
        else if (e.isNodeCutOff()) reason += QStringLiteral(": nothing was done, and ") + doing;
        else reason += QStringLiteral(": ") + doing;
    } else if (e.isNodeCutOff() && !e.outcomeUnknown()) {
        // Reached when the error carries no outage place to name, so the node stays unnamed.
        reason += action.isEmpty() ? QStringLiteral(": nothing was done, and the program waits until the node is back")
                                   : QStringLiteral("; the program waits until it is back");
    }
    QString sentence;
    if (action.isEmpty()) {
        sentence = reason;
        // Only a sentence without an action starts with the reason and needs the capital. A reason
        // that opens with a quoted field keeps its first character, as the quotation mark has no
        // upper case.
        if (!sentence.isEmpty()) sentence[0] = sentence[0].toUpper();
    } else {
        sentence = action + QStringLiteral(": ") + reason;
    }
    // The operator's own doing needs no detail.
    if (e.cancelled()) return sentence + QLatin1Char('.');
    // For the action "Ticket was not saved" and code 1062 this gives "Ticket was not saved: the
    // entry exists already.", then the server's own text on the next line.
    return sentence + QStringLiteral(".\nDetails: ") + e.message();
}

QString explainSave(const Error& e, const QString& what) {
    // "was not saved" may be claimed only when the outcome is known; otherwise the operator could
    // enter the same record twice.
    if (!e.outcomeUnknown()) return explain(e, what + QStringLiteral(" was not saved"));
    return what + QStringLiteral(" may have been saved: the database did not confirm it and cannot be asked yet; "
                                 "look before entering it again.\nDetails: ") + e.message();
}

// Takes no Error because it reports a success: call it only after the record has been looked up
// and found.
QString savedAfterLostAnswer(const QString& what) {
    return what + QStringLiteral(" was saved. The connection to the database was lost as it was confirmed; "
                                 "it was looked up and found on file.");
}

// Expects an error whose outageAt() and through() are both filled, since both go into the sentence
// unchecked. A cancelled wait or an unknown outcome has no wording of its own here.
QString goesOnThrough(const Error& e) {
    const QString at = e.outageAt();
    QString what;
    // Asked first for the same reason as in explain(): a wait given up carries the code of a lost
    // connection and would end in the last branch.
    if (e.givenUp()) what = QStringLiteral("The database node %1 does not answer").arg(at);
    else if (e.isNodeCutOff()) what = QStringLiteral("The database node %1 is cut off from the other database nodes").arg(at);
    else if (e.code() == CR_CONNECTION_ERROR || e.code() == CR_CONN_HOST_ERROR || e.code() == CR_UNKNOWN_HOST)
        what = QStringLiteral("The database node %1 cannot be reached").arg(at);
    else what = QStringLiteral("The connection to the database node %1 was lost").arg(at);
    // arg() binds to the second literal before the joining, so its %1 takes the node gone on
    // through and never touches the name already placed in what.
    return what + QStringLiteral(": this workstation goes on through %1.").arg(e.through());
}

}  // namespace db
