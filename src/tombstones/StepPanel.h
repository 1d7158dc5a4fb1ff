#pragma once
// The steps strip "Panel115" of an open tombstone order with its confirmation
// panel "ActNow", and the details page's "Reset Not Paid" and "Clear Amounts".
#include <QtWidgets/QFrame>

#include "shared/SaveHold.h"
#include "tombstones/Steps.h"

class Shell;
class TombPan;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class StepStrip : public QFrame {
public:
    StepStrip(Shell& w, TombPan& t);

    QCheckBox *ClaimedBox, *AuthorizedBox, *StoneCutBox, *StoneDoneBox, *CheckBox423, *TransportedBox, *ErectedBox, *NotCollectedBox,
        *ReUsedBox;
    QLineEdit *ClaimUser, *AuthName, *CutName, *Edit205, *Edit496, *ErectName, *Edit500, *Edit502, *Edit506;
    QPushButton *ClaimNow, *AuthNow, *CutNow, *BlastStone, *Button279, *ErectNow, *Button280, *Button281, *Button282, *PrintTomb,
        *Button276;
    QLabel* StepSaid;   // what a step could not do

    // The confirmation panel.
    QFrame* ActNow;
    QLabel* Label326;
    QPushButton *StoneNext, *CancelStoneNext;

    // The step whose question is shown.
    tombstones::Step asked = tombstones::Step::Claim;

    // Fills the strip from the order opened on the pages.
    void load(const db::Row& order);

    void ClaimNowClick();
    void AuthNowClick();
    void CutNowClick();
    void BlastStoneClick();
    void Button279Click();
    void ErectNowClick();
    void Button281Click();
    void Button282Click();
    void Button280Click();
    void StoneNextClick();
    void CancelStoneNextClick();

private:
    void ask(tombstones::Step s);
    void stamped(tombstones::Step s, const tombstones::Taken& t);
    void reloadSaved(const QString& what);
    bool mayTakeStep();
    void printSlips(bool erection);

    Shell& w;
    TombPan& t;
    SaveHold hold_;
};
