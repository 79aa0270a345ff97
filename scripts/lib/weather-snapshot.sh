# Sourced by scripts that start Corvane over a stored weather snapshot.
# A stored snapshot as the weather service writes it (fetchedAt: seconds since 2001).
snapshot() { # condition symbol temperature wind: base64 of the JSON, for the preferences file
  python3 - "$@" <<'PY'
import base64, json, sys, time
condition, symbol, temp, wind = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
s = {"city": "杭州", "condition": condition, "symbolName": symbol, "temperature": temp,
     "feelsLike": temp - 1, "humidity": 70, "windKmh": wind, "todayLow": temp - 4,
     "todayHigh": temp + 3, "tomorrowLow": temp - 3, "tomorrowHigh": temp + 4,
     "tomorrowCondition": condition, "fetchedAt": time.time() - 978307200 - 60}
print(base64.b64encode(json.dumps(s, ensure_ascii=False).encode()).decode())
PY
}
