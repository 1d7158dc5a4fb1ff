#pragma once
class Shell;
namespace admin {
// "Export HVX", "Export Claims", "Prem Inc Velto" and "Prem Inc HVX".
void installInsurerTools(Shell& w);
}
