#include "platform/terminfo.h"

#include <cstdint>
#include <utility>

#include "platform/capability_parameters.h"

// Last, so that its capability macros cannot touch the headers above.
#include <term.h>

namespace tw {

Result<void, TerminfoError> LoadTerminfo(int fd) {
    // An entry loaded before is let go.
    if (cur_term != nullptr) del_curterm(cur_term);
    int status = 0;
    if (setupterm(nullptr, fd, &status) == 0) return {};  // OK
    return status == -1 ? TerminfoError::NoDatabase : TerminfoError::NoEntry;
}

std::string TerminfoString(const char* name) {
    const char* s = tigetstr(name);
    // (char*)-1 names a capability that is not a string.
    if (s == nullptr || reinterpret_cast<std::intptr_t>(s) == -1) return {};
    return s;
}

int TerminfoNumber(const char* name) {
    const int n = tigetnum(name);
    return n < 0 ? -1 : n;
}

bool TerminfoFlag(const char* name) { return tigetflag(name) > 0; }

TerminalCapabilities ReadTerminalCapabilities() {
    TerminalCapabilities c;
    const std::pair<std::string*, const char*> strings[] = {
        {&c.cup, "cup"},     {&c.home, "home"},   {&c.hpa, "hpa"},     {&c.vpa, "vpa"},
        {&c.cuf, "cuf"},     {&c.cub, "cub"},     {&c.cuu, "cuu"},     {&c.cud, "cud"},
        {&c.cuf1, "cuf1"},   {&c.cub1, "cub1"},   {&c.cuu1, "cuu1"},   {&c.cud1, "cud1"},
        {&c.csr, "csr"},     {&c.ind, "ind"},     {&c.ri, "ri"},       {&c.indn, "indn"},
        {&c.rin, "rin"},     {&c.clear, "clear"}, {&c.el, "el"},       {&c.ech, "ech"},
        {&c.rep, "rep"},     {&c.sgr0, "sgr0"},   {&c.bold, "bold"},   {&c.blink, "blink"},
        {&c.rev, "rev"},     {&c.setaf, "setaf"}, {&c.setab, "setab"}, {&c.setf, "setf"},
        {&c.setb, "setb"},   {&c.smacs, "smacs"}, {&c.rmacs, "rmacs"}, {&c.civis, "civis"},
        {&c.cnorm, "cnorm"}, {&c.cvvis, "cvvis"}, {&c.ss, "Ss"},       {&c.se, "Se"},
    };
    for (const auto& [field, name] : strings) {
        *field = TerminfoString(name);
        if (!TakesOnlyNumbers(*field)) field->clear();
    }
    c.bce = TerminfoFlag("bce");
    c.am = TerminfoFlag("am");
    c.xenl = TerminfoFlag("xenl");
    return c;
}

}  // namespace tw
