#pragma once
// Page 1's identification fields: the deceased's identity number found among
// the members and dependants (and the body with that number in the branch's
// mortuary), the body tag completed to the branch's form and checked, and the
// referring member of a package deal, taken only from a membership card scan.
#include <QtCore/QDate>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <optional>

class Shell;
class ViewArrange;
namespace funerals { class PolicyRules; }

namespace funerals::deceased {

// The policy-type position of a plan code; none for a plan the list lacks.
std::optional<int> planPosition(int lidtipe);
// Plans whose main member gets the executive vehicle at 450.
bool executivePlan(int lidtipe);
// Whole years from birth to today, a year counted as 365.25 days.
int age(const QDate& born, const QDate& today);
// The child type for an age, and the coffin size it ticks.
QString childType(int years);
// In force: a main member (3, 8, 9, or 7, already marked deceased).
bool memberFound(const QString& status);
// A dependant's status, without regard to case.
bool dependantFound(const QString& status);
// The relationship codes that make a spouse, and those that make a child.
bool spouse(int verwskap);
bool child(int verwskap);

}  // namespace funerals::deceased

namespace funerals {

class DeceasedRules : public QObject {
public:
    DeceasedRules(Shell& w, ViewArrange& v);

    void FunIdExit();
    void Edit338Exit();
    // key: a Qt key code.
    void Edit755KeyDown(int key);
    void Edit755Change();
    void Edit755Exit();

    // Page 1's price rules, which a found deceased runs (the relationship's
    // and, through the size box ticked, the policy type's).
    PolicyRules* policy = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    Shell& w;
    ViewArrange& v;
};

void wireDeceasedRules(DeceasedRules& r, ViewArrange& v);

}  // namespace funerals
