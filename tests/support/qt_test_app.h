// A QApplication for the whole run of a widget test binary:
//   testing::Environment* const g_env = testing::AddGlobalTestEnvironment(new QtTestApp);
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

class QtTestApp : public testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "vexmor_test";
        static char* argv[] = {name, nullptr};
        m_pApp = new QApplication(argc, argv);
    }
    void TearDown() override {
        delete m_pApp;
        m_pApp = nullptr;
    }

private:
    QApplication* m_pApp = nullptr;
};
