pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zefa.Core

// Opens the dialogs that Dialogs asks for and reports each one's `answer` when it closes.
Item {
    id: root

    readonly property int openCount: _private.openCount
    // The dialog opened last while it is open (keyboard shortcuts and tests look at it).
    readonly property QtObject topDialog: _private.top

    QtObject {
        id: _private

        property int openCount: 0
        property QtObject top: null

        function open(request: int, name: string, properties: var) {
            const component = dialogs.component(name);
            const dialog = component?.createObject(root.Overlay.overlay ?? root, properties) ?? null;
            if (dialog === null) {
                console.warn("No dialog type named", name);
                Dialogs.dialogClosed(request, undefined);
                return;
            }
            openCount += 1;
            top = dialog;
            dialog.closed.connect(() => {
                openCount -= 1;
                if (top === dialog)
                    top = null;
                Dialogs.dialogClosed(request, dialog.answer);
                dialog.destroy();
            });
            dialog.open();
        }
    }

    TypeLoader {
        id: dialogs
    }

    Connections {
        target: Dialogs

        function onOpenRequested(request: int, dialog: string, properties: var) {
            _private.open(request, dialog, properties);
        }
    }
}
