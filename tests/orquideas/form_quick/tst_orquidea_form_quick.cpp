// Qt Quick tests of the orchid entry form's stepper against the scripted backend.

#include "support/quick_test_setup.h"

ZEFA_QUICK_TEST_MAIN(tst_orquidea_form_quick, QuickTestSetup)
