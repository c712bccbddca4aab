#!/usr/bin/env python3
"""Fills a zefa-server with one large exhibition for the documents benchmark.

    fill_exposicion.py BASE_URL CA_PEM EMAIL PASSWORD [ENTRIES]

Creates the exhibition "Expo Benchmark <n>" with ENTRIES entries (default 700), each with all 22 fields
and one to three awards, and prints the new exhibition's id.
"""
import json
import random
import ssl
import sys
import urllib.request

base, ca, email, password = sys.argv[1:5]
entries = int(sys.argv[5]) if len(sys.argv) > 5 else 700
context = ssl.create_default_context(cafile=ca)


def post(path, body, token=None):
    headers = {"Content-Type": "application/json"}
    if token:
        headers["Authorization"] = "Bearer " + token
        headers["X-Auth-Token"] = token
    request = urllib.request.Request(base + "/" + path, json.dumps(body).encode(), headers)
    with urllib.request.urlopen(request, context=context) as answer:
        return json.loads(answer.read() or b"{}")


def get(path):
    with urllib.request.urlopen(base + "/" + path, context=context) as answer:
        return json.loads(answer.read())


token = post("admin_login.php", {"email": email, "password": password})["token"]
nombre = "Expo Benchmark %d" % random.randrange(10**6)
post("eventos_create.php", {"nombre": nombre, "fecha": "2026-10-10", "lugar": "Salón de pruebas"}, token)
evento = next(e for e in get("eventos_list.php")["items"] if e["nombre"] == nombre)
generos = ["Cattleya", "Oncidium", "Ángulo", "Dendrobium", "Masdevallia", "Phalaenopsis", "Épidendrum", "Laelia"]
kinds = ["Cultivo", "Merito Botanico", "Calidad", "Recomendacion del juez"]
rng = random.Random(7)
for i in range(1, entries + 1):
    orquidea = {
        "numero_registro": str(i), "genero": rng.choice(generos), "especie": "especie %d" % i,
        "variedad": None, "clon": "'Clon %d'" % i, "sustancia": "firme", "colores_dominantes": "morado y blanco",
        "propietario_nombre": "Socio %d" % (i % 90), "propietario_direccion": "Calle %d" % i,
        "comentarios": "Planta número %d" % i, "cant_inflorescencias": rng.randint(1, 5),
        "long_inflorescencia_cm": round(rng.uniform(5, 60), 1), "cant_flores_abiertas": rng.randint(1, 30),
        "cant_botones": rng.randint(0, 10),
    }
    for key in ["envergadura_mm", "altura_mm", "ancho_sepalo_dorsal_mm", "largo_sepalo_dorsal_mm",
                "ancho_petalos_laterales_mm", "largo_petalos_laterales_mm", "ancho_labelo_mm", "largo_labelo_mm"]:
        orquidea[key] = round(rng.uniform(5, 150), 1)
    premios = []
    for kind in rng.sample(kinds, rng.randint(1, 3)):
        scored = kind in ("Cultivo", "Calidad")
        premios.append({"premio": kind, "puntaje": rng.randint(50, 100) if scored else None,
                        "comentarios": "Comentario %d" % i})
    post("orquideas_create_full.php", {"evento_id": evento["id"], "orquidea": orquidea, "premios": premios}, token)
print(evento["id"])
