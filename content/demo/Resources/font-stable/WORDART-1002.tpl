{
  "name": "WORDART-1002",
  "children": [
    {"name": "text"}
  ]
}
