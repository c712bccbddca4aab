pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zefa.Core

// Opens the dialogs that Dialogs asks for and reports each one's `result` when it closes.
Item {
    id: root

    readonly property int openCount: _private.openCount

    QtObject {
        id: _private

        property int openCount: 0

        function open(request: int, name: string, properties: var) {
            const component = dialogs.component(name);
            const dialog = component?.createObject(root.Overlay.overlay ?? root, properties) ?? null;
            if (dialog === null) {
                console.warn("No dialog type named", name);
                Dialogs.dialogClosed(request, undefined);
                return;
            }
            openCount += 1;
            dialog.closed.connect(() => {
                openCount -= 1;
                Dialogs.dialogClosed(request, dialog.result);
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
