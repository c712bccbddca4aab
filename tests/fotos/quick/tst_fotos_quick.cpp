// Qt Quick tests of the shared photo grid against the scripted backend. The suite runs with
// QT_SCALE_FACTOR=2 (set by CTest), so that the grid's decode width shows which device pixel ratio it
// used.

#include "support/quick_test_setup.h"

ZEFA_QUICK_TEST_MAIN(tst_fotos_quick, QuickTestSetup)
