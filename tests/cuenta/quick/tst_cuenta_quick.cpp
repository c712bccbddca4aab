// Qt Quick tests of the settings and administrator accounts pages against the scripted backend.

#include "support/quick_test_setup.h"

ZEFA_QUICK_TEST_MAIN(tst_cuenta_quick, QuickTestSetup)
