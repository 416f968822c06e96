{
  "name": "CameraFade",
  "layer": 5,
  "components": [
    {"type": "RawImage", "fields": {"color": [0, 0, 0, 0]}}
  ]
}
