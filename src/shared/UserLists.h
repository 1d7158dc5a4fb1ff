#pragma once
// Named-user lists (hvx.conf): operators who get a control beyond their
// rights. Login-code lists are compared with the login code upper-cased; the
// alarm-code viewers with the display name as stored.
#include <QtCore/QString>

class Config;

namespace userlists {

inline const char* const AdminLogin = "AdminLogin";
inline const char* const LogbookConfirmers = "LogbookConfirmers";
inline const char* const SpecialReportUsers = "SpecialReportUsers";
inline const char* const ImageDeleters = "ImageDeleters";
inline const char* const AlarmCodeViewers = "AlarmCodeViewers";
// Display names: the administrator user, one key for the member and the
// funeral side alike (financial authorisation numbers, price limits, the
// arrangement totals' trace, the catalogue, signing at any branch).
inline const char* const AdministratorUser = "AdminName";

// Display names: who records claim and grocery payments (besides the
// "Finance" branch).
inline const char* const ClaimFinanceUsers = "ClaimFinanceUsers";

// Display names: who decides whether a vehicle's damage is repaired.
inline const char* const DamageDecisionUsers = "DamageDecisionUsers";

// Display names: who edits the procedure index.
inline const char* const OpIndexEditors = "OpIndexEditors";
// Display names: who may show every user's personal contacts.
inline const char* const ContactViewers = "ContactViewers";
// Display names: who may take an unpaid tombstone order's claim back and
// clear its amounts.
inline const char* const TombSeniorUsers = "TombSeniorUsers";

bool codeListed(const Config& conf, const char* listKey, const QString& loginCode);
bool nameListed(const Config& conf, const char* listKey, const QString& userName);

}  // namespace userlists
