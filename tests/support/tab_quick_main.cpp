// The main of the Qt Quick tests of the Galería and Buscar tabs (and of both inside the main layout).
// No page stack is shown: the backend leaves each page pushed at once and keeps it as `lastPage`. Each
// suite builds it with its own ZEFA_QUICK_TEST_NAME and QML folder.

#include "support/quick_test_setup.h"
#include "support/scripted_backend.h"

namespace {

class TabSetup : public QuickTestSetup
{
protected:
    void prepareApplication() override { backend().answerPages(); }
};

} // namespace

int main(int argc, char **argv)
{
    QTEST_SET_MAIN_SOURCE_PATH
    TabSetup setup;
    return setup.exec(argc, argv, ZEFA_QUICK_TEST_NAME, QUICK_TEST_SOURCE_DIR);
}
