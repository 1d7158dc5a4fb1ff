#pragma once
// The new-member signing moves one page per signature: "1" to "5", then the
// mandate by payment method ("debit" or "stop") or "done". Each signed page
// keeps its signature picture in a file that the application reads back.
#include <QtCore/QString>

namespace signature {

struct NewMemberStep {
    QString bitmapFile;        // under the reports folder; empty: the page keeps none
    bool document = false;     // "5" builds the application, "debit" and "stop" the mandate
    QString next;              // the page state after this OK
    QString caption;           // the sign button's next caption; empty leaves it
    bool hidePanel = false;    // the capture panel closes: nothing more to sign
};

// A page state that the OK handler signs.
bool isNewMemberState(const QString& state);
// What an OK on this page does; payMethod is the application's payment method.
NewMemberStep newMemberStep(const QString& state, const QString& payMethod);

}  // namespace signature
