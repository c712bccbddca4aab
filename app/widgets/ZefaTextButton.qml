pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Zefa.Core

// A flat text button ("Cancelar", "Cerrar", "Reintentar"): its text reads as written, where the
// Material style would put it in capitals.
Button {
    id: root

    flat: true
    font.capitalization: Font.MixedCase
    Accessible.name: text
    function accessiblePressAction() { KeyboardActivation.press(root); }
}
