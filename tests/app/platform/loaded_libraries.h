// Whether a shared library whose file name contains `pName` is mapped into this process.
#pragma once

#include <link.h>

#include <cstring>

inline bool libraryMapped(const char* pName) {
    struct Search {
        const char* pName;
        bool bFound;
    } search{pName, false};
    dl_iterate_phdr(
        [](dl_phdr_info* pInfo, size_t, void* pData) {
            auto* pSearch = static_cast<Search*>(pData);
            if (pInfo->dlpi_name != nullptr && std::strstr(pInfo->dlpi_name, pSearch->pName)) {
                pSearch->bFound = true;
            }
            return 0;
        },
        &search);
    return search.bFound;
}
