#pragma once
#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace db { class Connection; }
struct Session;

namespace staff {
// Demo keys given and returned with an inventory, procedures and instructions
// with their index, forms and read-and-sign logs, training manuals, training flags and contacts, once; written through the
// registers' own saves.
void seedDemoStaff(db::Connection& c);
// Demo CVs at each stage of the register, and contracts with their copies on
// the scans share (`share`, empty for none, in the folder of `database`),
// once; written through the registers' own saves.
void seedDemoCvsAndContracts(db::Connection& c, const QString& share, const QString& database);
// A one-page PDF showing the text.
QByteArray demoPdf(const QString& text);
// A demo operator of the branch, as the demo's saves are made by.
Session operatorAt(const char* name, const char* branch);
// Demo complaints, once; seedDemoStaff calls it.
void seedDemoComplaints(db::Connection& c);
}  // namespace staff
