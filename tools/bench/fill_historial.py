#!/usr/bin/env python3
"""Fills a zefa-server with many exhibitions of the same species, for the species history benchmark.

    fill_historial.py BASE_URL CA_PEM EMAIL PASSWORD [EXHIBITIONS] [ENTRIES_EACH]

Creates EXHIBITIONS exhibitions (default 110, ten times the demo's) of ENTRIES_EACH entries (default 64,
ten times the demo's), 7,040 entries in all: a hundred times the demo. Species come from the demo's 31
taxa, now and then spelt with other accents, case or spaces; each entry has all 22 fields, and half of
them one to three awards. Prints the id of one "Cattleya trianae" entry of the newest exhibition.
"""
import http.client
import json
import random
import ssl
import sys
import urllib.parse

base, ca, email, password = sys.argv[1:5]
exhibitions = int(sys.argv[5]) if len(sys.argv) > 5 else 110
entries_each = int(sys.argv[6]) if len(sys.argv) > 6 else 64
url = urllib.parse.urlsplit(base)
connection = http.client.HTTPSConnection(url.hostname, url.port, context=ssl.create_default_context(cafile=ca))


def call(method, path, body=None, token=None):
    headers = {"Content-Type": "application/json"}
    if token:
        headers["Authorization"] = "Bearer " + token
        headers["X-Auth-Token"] = token
    data = json.dumps(body).encode() if body is not None else None
    connection.request(method, url.path + "/" + path, data, headers)
    answer = connection.getresponse()
    text = answer.read()
    if answer.status != 200:
        raise SystemExit("%s %s: %d %s" % (method, path, answer.status, text[:200]))
    return json.loads(text or b"{}")


taxa = [("Cattleya", "trianae"), ("Cattleya", "warscewiczii"), ("Cattleya", "quadricolor"), ("Cattleya", "maxima"),
        ("Cattleya", "labiata"), ("Masdevallia", "veitchiana"), ("Masdevallia", "coccinea"), ("Dracula", "vampira"),
        ("Phalaenopsis", "amabilis"), ("Phalaenopsis", "schilleriana"), ("Paphiopedilum", "insigne"),
        ("Paphiopedilum", "rothschildianum"), ("Oncidium", "sphacelatum"), ("Miltoniopsis", "vexillaria"),
        ("Odontoglossum", "crispum"), ("Dendrobium", "nobile"), ("Lycaste", "skinneri"), ("Anguloa", "clowesii"),
        ("Vanda", "coerulea"), ("Cymbidium", "lowianum"), ("Stanhopea", "tigrina"), ("Coelogyne", "cristata"),
        ("Brassavola", "nodosa"), ("Epidendrum", "radicans"), ("Laelia", "anceps"), ("Sobralia", "macrantha"),
        ("Zygopetalum", "mackayi"), ("Rhyncholaelia", "digbyana"), ("Phalaenopsis", ""), ("Cattleya", ""),
        ("Catasetum", "pileatum")]
variants = [lambda t: t, lambda t: t.upper(), lambda t: " " + t.lower() + " ",
            lambda t: t.replace("a", "á", 1), lambda t: t]
kinds = ["Cultivo", "Merito Botanico", "Calidad", "Recomendacion del juez"]
owners = ["Socio %d" % i for i in range(60)]
rng = random.Random(23)

token = call("POST", "admin_login.php", {"email": email, "password": password})["token"]
tag = rng.randrange(10**6)
names = []
for n in range(exhibitions):
    year = 2026 - n // 3
    fecha = "%d-%02d-%02d" % (year, 3 + 3 * (n % 3), 10 + n % 15)
    nombre = "Exposición Historial %d-%d" % (tag, n)
    call("POST", "eventos_create.php", {"nombre": nombre, "fecha": fecha, "lugar": "Salón %d" % n}, token)
    names.append(nombre)
ids = {e["nombre"]: e["id"] for e in call("GET", "eventos_list.php")["items"]}
sample = None
for n, nombre in enumerate(names):
    for i in range(1, entries_each + 1):
        genero, especie = rng.choice(taxa)
        variant = rng.choice(variants)
        orquidea = {
            "numero_registro": "H%d-%03d" % (n, i), "genero": variant(genero), "especie": variant(especie) or None,
            "variedad": None, "clon": rng.choice([None, "'Alba'", "'Aurora'", "\"Sol de Mayo\"", "Canaima"]),
            "sustancia": "firme", "colores_dominantes": "lila", "propietario_nombre": rng.choice(owners),
            "propietario_direccion": "Calle %d" % i, "comentarios": None,
            "cant_inflorescencias": rng.randint(1, 4), "long_inflorescencia_cm": round(rng.uniform(6, 65), 1),
            "cant_flores_abiertas": rng.randint(1, 14), "cant_botones": rng.randint(0, 6),
        }
        for key in ["envergadura_mm", "altura_mm", "ancho_sepalo_dorsal_mm", "largo_sepalo_dorsal_mm",
                    "ancho_petalos_laterales_mm", "largo_petalos_laterales_mm", "ancho_labelo_mm", "largo_labelo_mm"]:
            orquidea[key] = None if rng.random() < 0.08 else round(rng.uniform(15, 190), 1)
        premios = []
        if rng.random() < 0.5:
            for kind in rng.sample(kinds, rng.randint(1, 3)):
                scored = kind in ("Cultivo", "Calidad")
                premios.append({"premio": kind, "puntaje": rng.randint(74, 98) if scored else None,
                                "comentarios": None})
        created = call("POST", "orquideas_create_full.php",
                       {"evento_id": ids[nombre], "orquidea": orquidea, "premios": premios}, token)
        if sample is None and (genero, especie) == ("Cattleya", "trianae"):
            sample = created.get("orquidea_id")
print(sample)
