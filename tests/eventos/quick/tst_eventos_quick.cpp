// Qt Quick tests of the events tab's views and detail pages against the scripted backend.

#include "support/quick_test_setup.h"

ZEFA_QUICK_TEST_MAIN(tst_eventos_quick, QuickTestSetup)
