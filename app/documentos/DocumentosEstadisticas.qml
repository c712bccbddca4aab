pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zefa
import Zefa.Core

// The statistics: entries per genus, awards per kind, the scores in bins of 5 and the median and range
// of each measurement. Every chart shows its numbers as text beside or under it.
ColumnLayout {
    id: root

    required property DocumentosScreenState screenState

    spacing: 16

    SectionTitle {
        Layout.fillWidth: true
        title: "Estadísticas · " + root.screenState.totalInscripciones + " inscripciones"
    }

    DocumentosBarras {
        Layout.fillWidth: true
        titulo: "Inscripciones por género"
        barras: root.screenState.generos
    }

    DocumentosBarras {
        Layout.fillWidth: true
        titulo: "Premios por tipo"
        barras: root.screenState.premios
    }

    DocumentosHistograma {
        Layout.fillWidth: true
        titulo: "Puntajes"
        barras: root.screenState.puntajes
        fueraDeRango: root.screenState.puntajesFueraDeRango
    }

    DocumentosMedidas {
        Layout.fillWidth: true
        medidas: root.screenState.medidas
    }
}
