pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls

// A flat text button ("Cancelar", "Cerrar", "Reintentar"): its text reads as written, where the
// Material style would put it in capitals.
Button {
    flat: true
    font.capitalization: Font.MixedCase
    Accessible.name: text
}
