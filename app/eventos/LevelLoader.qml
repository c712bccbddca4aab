import QtQuick

// A level of the Eventos tab made the first time it is shown and kept from then on.
Loader {
    id: loader

    // Whether the level is the one shown now.
    required property bool shown

    function makeOnceShown() {
        if (shown)
            loader.active = true;
    }

    active: false
    onShownChanged: makeOnceShown()
    Component.onCompleted: makeOnceShown()
}
