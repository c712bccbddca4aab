// Qt Quick tests of the news tab's views against the scripted backend.

#include "support/quick_test_setup.h"

ZEFA_QUICK_TEST_MAIN(tst_noticias_quick, QuickTestSetup)
