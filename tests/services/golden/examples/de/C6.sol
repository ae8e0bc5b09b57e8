SOLUTION 1 # calcite_example_6
#name1	0	"Beispiel 6 (Calcitsättigung)"
#name2	0	"DIN 38404-10 (2012) - Tabelle 4"
#Alk 	0.00166	ON
#---------------------------------
	units	mmol/L	#ON
	temp 	15
	pH   	7.86
#---------------------------------
Alkalinity	1.66	# in mmol/L
Ca     	0.78
Mg     	0.1
Na     	0.45
K      	0.05
Cl     	0.28
N(5)   	0
S(6)   	0.15
P      	0.07
#---------------------------------
END
