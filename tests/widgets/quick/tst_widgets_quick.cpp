// Qt Quick tests of the feature-free views (buttons, fields, dialogs) under the application's style.

#include "support/quick_test_setup.h"

ZEFA_QUICK_TEST_MAIN(tst_widgets_quick, QuickTestSetup)
