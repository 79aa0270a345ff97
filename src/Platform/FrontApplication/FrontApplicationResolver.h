#pragma once

#include "Foundation/Runtime/BoundedLRUCache.h"
#include "Platform/FrontApplication/FrontApplication.h"
#include "Platform/Process/ProcessFacts.h"

// Turns the owner of the active window into an application: the desktop entry
// GIO launched it from, else the entry named after its window class, else the
// entry whose program it runs; without an entry, the window's class (else the
// process's command name) and the program file. Blocking (GIO and /proc reads): call it off the GUI thread.
// Results are kept per process and program, so a reused process ID is looked up anew.
class FrontApplicationResolver {
public:
    explicit FrontApplicationResolver(ProcessFacts facts = ProcessFacts());

    [[nodiscard]] FrontApplication resolve(const ActiveWindowOwner &owner);

private:
    FrontApplication lookUp(const ActiveWindowOwner &owner, const QString &executable) const;

    ProcessFacts m_facts;
    BoundedLRUCache<QString, FrontApplication> m_cache{64};
};
