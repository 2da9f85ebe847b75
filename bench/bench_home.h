// A HOME and XDG folders of the benchmark's own, so that nothing it runs (the application's
// settings, Qt's and fontconfig's caches, a runtime folder) lands in the folders of whoever runs
// it. Made before anything else in main() (before Qt reads the environment) and removed, with all
// that was written into it, when main() ends; programs the benchmark starts inherit it.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace bench {

class ScratchHome {
public:
    ScratchHome() {
        const char* pTmp = std::getenv("TMPDIR");
        std::string sTemplate =
            std::string(pTmp != nullptr && *pTmp != '\0' ? pTmp : "/tmp") + "/vexmor-bench-XXXXXX";
        std::vector<char> name(sTemplate.begin(), sTemplate.end());
        name.push_back('\0');
        if (mkdtemp(name.data()) == nullptr) {
            std::perror("cannot make a scratch HOME");
            std::exit(1);
        }
        m_sDir = name.data();
        const std::string sHome = m_sDir + "/home";
        // The runtime folder must be the user's alone (0700), or Qt falls back to a shared one.
        const std::string sRuntime = m_sDir + "/runtime";
        const std::pair<const char*, std::string> folders[] = {
            {"HOME", sHome},
            {"XDG_CONFIG_HOME", sHome + "/.config"},
            {"XDG_DATA_HOME", sHome + "/.local/share"},
            {"XDG_STATE_HOME", sHome + "/.local/state"},
            {"XDG_CACHE_HOME", sHome + "/.cache"},
            {"XDG_RUNTIME_DIR", sRuntime}};
        for (const auto& [pName, sPath] : folders) {
            std::error_code error;
            std::filesystem::create_directories(sPath, error);
            if (error || chmod(sPath.c_str(), 0700) != 0) {
                std::fprintf(stderr, "cannot make %s\n", sPath.c_str());
                std::exit(1);
            }
            setenv(pName, sPath.c_str(), 1);
        }
    }
    ~ScratchHome() {
        std::error_code error;
        std::filesystem::remove_all(m_sDir, error);
    }
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

    const std::string& path() const { return m_sDir; }

private:
    std::string m_sDir;
};

}  // namespace bench
